#include "editor/reftexts.h"

// Stands in until the reference texts are built: the lists stay as they are.
__attribute__((weak)) void FillCommandLists(QListWidget*, QListWidget*) {}

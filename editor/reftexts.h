#pragma once
class QListWidget;

// Fills the command list and the register list of the editor's hint panel with their
// names (the reference texts).
void FillCommandLists(QListWidget* commands, QListWidget* registers);

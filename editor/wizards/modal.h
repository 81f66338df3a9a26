#pragma once
#include <functional>

class QDialog;

// Shows a dialog modally and returns its result (QDialog::Accepted or Rejected). The
// wizards, pickers and generators go through here so that tests can drive a dialog
// without a nested event loop.
int ShowModal(QDialog& dialog);

// A test's stand-in for the modal loop; returns the previous one (empty: exec()).
using ModalHook = std::function<int(QDialog&)>;
ModalHook SetModalHook(ModalHook hook);

#pragma once

#include <string>

class QFileDialog;

// Opens the dialog in the folder of `name` (a relative name counts from the current
// folder) with that file selected, so that a name with a folder part, such as the table
// examples/amp.tab of a run, can be confirmed at once. When that folder does not exist the
// dialog keeps its folder and only the name is filled in.
void StartDialogAt(QFileDialog& dialog, const std::string& name);

#pragma once

// What the main window puts in the message log when it is created.

class MessageLog;

inline constexpr const char* kVersionText = "2.1a de 30/10/2017";

// The memo's two start lines, then "VORN - Versão 2.1a de 30/10/2017.".
void StartMessageLog(MessageLog& log);

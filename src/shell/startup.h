#pragma once

// What the main window puts in the message log when it is created.

class MessageLog;

// VORN_VERSION is defined by CMakeLists.txt (the project version and its letter: "2.1a").
inline constexpr const char* kProgramVersion = VORN_VERSION;
inline constexpr const char* kVersionText = VORN_VERSION " de 30/10/2017";

// The memo's two start lines, then "VORN - Versão 2.1a de 30/10/2017.".
void StartMessageLog(MessageLog& log);

#pragma once

class QCoreApplication;

// Qt's own texts (the buttons and labels of the file, colour and save dialogs) in Brazilian
// Portuguese, from Qt's translation qtbase_pt_BR.qm in Qt's translations folder. Without
// that file Qt's texts stay in English and nothing is reported.
void LoadQtTranslation(QCoreApplication& application);

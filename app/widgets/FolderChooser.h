#pragma once

#include <QString>

class QWidget;

namespace kw {

// The folder chooser of the export: Qt's folder dialog titled "Выберите папку", beginning at
// the folder chosen last in this run (or at start the first time).
QString ChooseFolder(QWidget* owner, const QString& start);

}  // namespace kw

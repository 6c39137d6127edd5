#pragma once

#include <QDialog>

namespace kw {

// "О программе...": the program's picture, its name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner);
};

// The program's picture: a card composed with the built-in template over a built-in pattern,
// so that no image file is needed. Also serves as the window icon and, written out at build
// time, as the desktop icon.
QImage ProgramImage();
QPixmap ProgramPicture();

}  // namespace kw

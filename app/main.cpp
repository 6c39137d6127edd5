#include <QApplication>
#include <QMessageBox>

#include "app/Unit1.h"
#include "card/RandomGenerator.h"

int main(int argc, char** argv) {
    kw::Randomize();
    QApplication app(argc, argv);
    try {
        kw::TFormMain formMain;
        formMain.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // A missing template asset is a packaging fault: nothing can be composed without it.
        QMessageBox::critical(nullptr, QStringLiteral("Kardwerk"), QString::fromUtf8(e.what()));
        return 1;
    }
}

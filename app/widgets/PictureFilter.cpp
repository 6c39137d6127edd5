/*
 * Builds the open dialog's filter string from the core's readable picture types. The first entry
 * joins every type's patterns with spaces, then comes one "Name (patterns)" entry per type, all
 * separated by ";;".
 */
#include "app/widgets/PictureFilter.h"

#include <QStringList>

#include "codecs/PictureFile.h"

namespace kw {

QString OpenPictureFilter() {
    QStringList every;
    QStringList each;
    for (const PictureFileType& type : ReadablePictureTypes()) {
        const QString patterns = QString::fromUtf8(type.Patterns.data(), type.Patterns.size());
        every << patterns;
        each << QString::fromUtf8(type.Name.data(), type.Name.size()) + QStringLiteral(" (") +
                    patterns + QLatin1Char(')');
    }
    return QStringLiteral("Все рисунки (") + every.join(QLatin1Char(' ')) + QStringLiteral(");;") +
           each.join(QStringLiteral(";;"));
}

}  // namespace kw

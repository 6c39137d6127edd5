/*
 * Validators for edit fields: one refuses any text that Windows-1251 cannot encode, the other
 * rewrites text into its SanitizeCode form and always accepts.
 */
#include "app/widgets/TextValidators.h"

#include "base/Cp1251.h"
#include "card/CardNaming.h"

namespace kw {

QValidator::State Cp1251Validator::validate(QString& input, int&) const {
    return cp1251::CanEncode(input.toStdString()) ? Acceptable : Invalid;
}

QValidator::State CodeValidator::validate(QString& input, int& pos) const {
    const QString clean = QString::fromStdString(SanitizeCode(input.toStdString()));
    if (clean != input) {
        if (dropped_) {
            QString dropped;
            // Each code point is sanitized alone; one that yields nothing is dropped and reported
            // once.
            for (const char32_t c : input.toUcs4()) {
                const QString one = QString::fromUcs4(&c, 1);
                if (SanitizeCode(one.toStdString()).empty() && !dropped.contains(one)) {
                    dropped += one;
                }
            }
            if (!dropped.isEmpty()) {
                dropped_(dropped);
            }
        }
        // Keep the cursor after the same kept characters.
        const QString before = QString::fromStdString(SanitizeCode(input.left(pos).toStdString()));
        input = clean;
        pos = static_cast<int>(before.size());
    }
    return Acceptable;
}

void CodeValidator::fixup(QString& input) const {
    input = QString::fromStdString(SanitizeCode(input.toStdString()));
}

}  // namespace kw

#pragma once

#include <QString>

namespace kw {

// Gives a new control the name it is known by (the stored control names the tests find it by)
// and hands it back, so that creating and naming stay one expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace kw

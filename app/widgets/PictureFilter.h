#pragma once

#include <QString>

namespace kw {

// The file dialog filter for opening pictures: every kind the core reads at once, then each
// kind alone.
QString OpenPictureFilter();

}  // namespace kw

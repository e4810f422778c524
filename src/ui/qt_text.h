// SPDX-License-Identifier: GPL-3.0-or-later
// The windows' conversion of the core's texts (UTF-8 bytes) into Qt's, in one place.
#pragma once

#include <QString>
#include <string>

inline QString q(const std::string& s) {
    return QString::fromUtf8(s);
}

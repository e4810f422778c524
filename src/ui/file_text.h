// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of 8-bit files shown in the windows: UTF-8 when the bytes are valid UTF-8, otherwise
// Latin-1 (accented names of lists written on older systems), so every byte shows as a character.
#pragma once

#include <QString>
#include <QStringDecoder>
#include <string_view>

inline QString fileText(std::string_view s) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    if (utf8.hasError()) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The site's clock for the windows: its time zone (the setting's IANA name, else the computer's)
// as the core's offsets, and what a command that needs the site says when there is none.
#pragma once

#include <QString>
#include <QTimeZone>
#include <string_view>

#include "app/settings.h"
#include "catalogue/clock.h"

// The zone of the site setting; the computer's when the setting is empty or names no zone.
QTimeZone siteTimeZone(const taliven::Settings& s);
// The zone's offset from UTC at each instant, seconds.
taliven::ZoneOffset zoneOffsets(const QTimeZone& zone);
inline taliven::ZoneOffset siteZone(const taliven::Settings& s) {
    return zoneOffsets(siteTimeZone(s));
}
// The zone's name as shown ("Europe/Paris").
QString zoneName(const QTimeZone& zone);

// What a command that needs the site says when the configuration has none.
QString siteMissingMessage(std::string_view langage);

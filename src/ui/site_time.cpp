// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/site_time.h"

#include <QDateTime>
#include <cmath>

#include "app/language.h"

// Turns the site setting into a time zone and the zone into a function the core can call for
// offsets. An empty or unknown zone name falls back to the computer's zone, so callers get a zone
// without a failure case to handle.
QTimeZone siteTimeZone(const taliven::Settings& s) {
    if (!s.SiteFuseauHoraire.empty()) {
        const QTimeZone z(QByteArray::fromStdString(s.SiteFuseauHoraire));
        if (z.isValid()) return z;
    }
    return QTimeZone::systemTimeZone();
}

taliven::ZoneOffset zoneOffsets(const QTimeZone& zone) {
    // The function keeps its own copy of the zone, so it may outlive the argument.
    return [zone](taliven::UtcJd t) {
        // Days since the Unix epoch become whole milliseconds: half a day gives 43200000. Daylight
        // saving is then judged at that very instant.
        const auto ms =
            static_cast<qint64>(std::llround((t.jd() - taliven::kUnixEpochJd) * 86400000.0));
        return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
    };
}

QString zoneName(const QTimeZone& zone) {
    return QString::fromUtf8(zone.id());
}

QString siteMissingMessage(std::string_view langage) {
    return taliven::isFrench(langage) ? QStringLiteral(
                                            "Entrez d'abord la latitude et la longitude de "
                                            "votre site dans la configuration.")
                                      : QStringLiteral(
                                            "First enter your site's latitude and longitude "
                                            "in the configuration.");
}

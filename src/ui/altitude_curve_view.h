// SPDX-License-Identifier: GPL-3.0-or-later
// The night's altitude curve of one star: altitude against time from dusk to dawn, twilight
// shaded, the ground below the horizon, the Moon's altitude, the altitude limit and the star's
// predicted events with their spans shaded. Drawn with QPainter into an image at the screen's
// device pixel ratio, kept until the curve, the size or the ratio changes.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "sky/tonight.h"

struct CurveCaptions {
    QString title;  // the star's designation
    QString timeAxis = QStringLiteral("TU");
    QString star = QStringLiteral("Etoile"), moon = QStringLiteral("Lune");
    QString limit = QStringLiteral("limite");
    QString maximum = QStringLiteral("Max"), minimum = QStringLiteral("Min");
};

// The picture of a curve at a size (in points) and device pixel ratio; hours on the time axis
// are UT.
QImage renderAltitudeCurve(const taliven::sky::AltitudeCurve& curve, const CurveCaptions& text,
                           QSize size, qreal devicePixelRatio = 1.0);

class AltitudeCurveView : public QWidget {
    Q_OBJECT

  public:
    explicit AltitudeCurveView(QWidget* parent = nullptr);
    void setCurve(const taliven::sky::AltitudeCurve& curve, const CurveCaptions& text);
    // No curve; `note` says why, in the middle of the box.
    void clear(const QString& note = {});
    const QString& note() const { return note_; }
    bool hasCurve() const { return hasCurve_; }
    // The picture on screen (rendered when needed).
    const QImage& picture();
    QSize sizeHint() const override { return {560, 260}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    taliven::sky::AltitudeCurve curve_;
    CurveCaptions text_;
    bool hasCurve_ = false;
    QString note_;
    QImage cache_;
};

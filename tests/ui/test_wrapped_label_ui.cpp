// SPDX-License-Identifier: GPL-3.0-or-later
// The wrapped label answers the heights a plain label gives, whatever changes between questions.
#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "ui/wrapped_label.h"

namespace {

// Checks that a WrappedLabel returns the same heightForWidth as a plain QLabel given the same
// text, format and settings. Each entry of the table names one change and applies it to both
// labels through the QLabel interface. Heights are compared before and after the change, so an
// answer that was right earlier must not survive it.
struct Change {
    const char* name;
    std::function<void(QLabel&)> apply;
    bool ampersands = false;  // the text holds "&&&&" between its words from the start
};

TEST(WrappedLabel, GivesThePlainLabelsHeightsThroughEveryChange) {
    const QString text = QStringLiteral(
        "Pour considérer uniquement les variables avec requête d'observations (AAVSO NMO et "
        "requêtes AFOEV), définissez vos filtres et allez directement dans l'onglet 'GCVS'.");
    // Captured by reference and kept by the labels as a bare pointer, so it is declared outside
    // the loop to outlive them.
    QLineEdit buddyTarget;
    const Change changes[] = {
        {"nothing", [](QLabel&) {}},
        {"shorter text", [](QLabel& l) { l.setText(QStringLiteral("Deux mots")); }},
        {"larger font",
         [](QLabel& l) {
             QFont f = l.font();
             f.setPointSize(f.pointSize() + 6);
             l.setFont(f);
         }},
        {"margin", [](QLabel& l) { l.setMargin(40); }},
        {"indent", [](QLabel& l) { l.setIndent(120); }},
        {"frame",
         [](QLabel& l) {
             l.setFrameShape(QFrame::Box);
             // 40 px on each side takes 80 px, more than the narrowest width asked, 60.
             l.setLineWidth(40);
         }},
        {"contents margins", [](QLabel& l) { l.setContentsMargins(60, 5, 70, 11); }},
        {"alignment", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"mnemonics hidden by a buddy", [&](QLabel& l) { l.setBuddy(&buddyTarget); }, true},
        {"minimum size", [](QLabel& l) { l.setMinimumSize(10, 200); }},
        {"no wrapping", [](QLabel& l) { l.setWordWrap(false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // New labels for each case, so that changes do not add up.
        QLabel plain;
        WrappedLabel wrapped;
        // The cast gives both list elements one type, which the braced list needs.
        for (QLabel* l : {&plain, static_cast<QLabel*>(&wrapped)}) {
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            // Once a buddy is set, QLabel draws "&&" as one "&": "&&&&" shrinks to two characters
            // and the lines may break elsewhere.
            l->setText(c.ampersands
                           ? QString(text).replace(QLatin1Char(' '), QStringLiteral(" &&&&"))
                           : text);
        }
        // The widths a layout asks, before and after the change, each twice.
        for (int step = 0; step < 2; ++step) {
            // Step 0 asks with the label untouched, so the change comes after heights were already
            // given.
            if (step == 1) {
                c.apply(plain);
                c.apply(wrapped);
            }
            // The second round asks 60 again after 486, so a repeated width is also checked when
            // another came between.
            for (int round = 0; round < 2; ++round)
                for (int width : {60, 353, 486})
                    EXPECT_EQ(wrapped.heightForWidth(width), plain.heightForWidth(width)) << width;
        }
    }
}

}  // namespace

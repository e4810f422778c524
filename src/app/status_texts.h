// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says after an action that shows nothing else (saved, accepted, added), and
// the faults of the working directory, in the language chosen.
#pragma once

#include <string>
#include <string_view>

#include "app/language.h"
#include "catalogue/files.h"
#include "catalogue/gcvs_reader.h"

namespace taliven {

// A file name as the user finds it: absolute, from the working directory.
std::string shownPath(const std::string& file);

std::string settingsSavedText(const std::string& file, bool french);
// The table's "Impossible de sauver la configuration." followed by the file and the reason.
std::string settingsSaveFailedText(const MessageTable& m, const FileProblem& p, bool french);
std::string termsAcceptedText(const std::string& settingsFile, bool saved, bool french);
// report: "AFOEV" or "AAVSO".
std::string reportLineAddedText(std::string_view report, const std::string& file, bool french);

// Asked on quitting when the settings differ from the file's.
std::string settingsChangedQuestion(bool french);

// Said at start when the working directory takes no new file.
std::string directoryNotWritableText(const FileProblem& p, bool french);
// Said at the end when elements updated in this run could not be written.
std::string savedElementsNotSavedText(const FileProblem& p, bool french);

// The load report of the status line: "46 variables lues." and, for the sample catalogue, what
// it is and where the full one comes from.
std::string catalogueReadText(int stars, bool sample, const MessageTable& m, bool french);
// The main window's title while the sample catalogue is in use (the system adds " — Taliven").
std::string sampleCatalogueTitle(bool french);
// The offer of the full catalogue while the sample is in use.
std::string fullCatalogueOffer(int sampleStars, std::string_view url, bool french);

// The about box's credit of the catalogue in use: its edition and size, or the sample.
std::string catalogueCreditText(GcvsEdition edition, int stars, bool sample, bool french);
// The same for the VSX in use.
std::string vsxCreditText(std::size_t stars, bool french);

}  // namespace taliven

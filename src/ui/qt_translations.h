// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts (the standard buttons of message boxes and file dialogs) in the interface
// language.
#pragma once

#include <string_view>

// French ("FR") installs Qt's French translations in the application, any other language takes
// them out (Qt's texts are English). False when the French translations are not installed; the
// standard buttons then stay English.
bool useQtTranslations(std::string_view langage);

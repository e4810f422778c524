// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of the four lists (current list, RR Lyrae, supernovae, novae) as PRISM object
// lists and text listings.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <optional>

#include "rrlyrae/maxima.h"
#include "transients/exports.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui_main_window.h"
#include "ui_rrlyrae_sheet.h"

using namespace taliven;

namespace {

// Yes: PRISM object list, No: text listing, Cancel: nothing.
std::optional<bool> askPrism(Prompts& p) {
    return askYesNo(p, QStringLiteral("Export PRISM ?"));
}

// Where an export goes. With append false the file is written anew; with append true the text is
// added to its end.
struct Target {
    std::string path;
    bool append = false;
};

// The save dialog, then for an existing file: Yes overwrites, No appends, Cancel drops it.
std::optional<Target> askTarget(Prompts& p, const MessageTable& m) {
    const QString file = p.saveFile(QString());
    // A cancelled dialog gives an empty name, which callers receive as no target.
    if (file.isEmpty()) return std::nullopt;
    // encodeName gives the name in the form the file system expects, so accented letters in a path
    // survive.
    Target t{std::string(QFile::encodeName(file).constData()), false};
    std::error_code ec;
    // The error_code overload does not throw. If the check itself fails it returns false, so no
    // question is asked and the problem shows up when writing.
    if (std::filesystem::exists(t.path, ec)) {
        const std::optional<bool> overwrite = askYesNo(p, q(m.fileExistsOverwrite));
        if (!overwrite) return std::nullopt;
        t.append = !*overwrite;
    }
    return t;
}

}  // namespace

// A successful write gives no message; a failed one is told with its path.
void MainWindow::writeListExport(const std::string& path, bool append, const ExportFile& f) {
    const WriteResult w = writeExport(path, f, append);
    if (!w.ok()) prompts_.inform(q(writeFailureText(path, w, isFrench(state_.settings.Langage))));
}

void MainWindow::setupExports() {
    // Takes a member function pointer, so a further export button needs one more line below and no
    // lambda of its own.
    auto on = [this](QPushButton* b, void (MainWindow::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    on(ui_->BitBtnExportVariable, &MainWindow::exportList);
}

void MainWindow::exportList() {
    const std::optional<bool> prism = askPrism(prompts_);
    if (!prism) return;
    const std::optional<Target> t = askTarget(prompts_, state_.messages);
    if (!t) return;
    // The VSX list takes its own route, which makes the stars one by one instead of building the
    // whole export first.
    if (state_.vsxInUse) return exportVsxList(t->path, t->append, *prism);
    writeListExport(t->path, t->append,
                    *prism ? currentListPrism(state_.catalogue)
                           : currentListText(state_.catalogue, state_.messages.exportListTitle));
}

void MainWindow::exportVsxList(const std::string& path, bool append, bool prism) {
    // Every listed star, its line made while the file is written.
    const auto star = [this](std::size_t k, ListStar& s) {
        // k is the place in the list and i the record number in the VSX. The list must stay
        // unchanged while the file is being written.
        const std::uint32_t i = state_.vsxList[k];
        s.v = vsxStarRecord(i);
        s.designation = s.v.Name;
        // A record with Constel 0 keeps its bare name. Otherwise the abbreviation follows after a
        // space: "RR" with "Lyr" gives "RR Lyr".
        if (s.v.Constel != 0) {
            s.designation += ' ';
            s.designation += state_.catalogue.abbrev(s.v);
        }
        s.type = state_.vsx.type(i);
    };
    // The qualifier is needed because the member function of the same name hides the one in the
    // namespace.
    const WriteResult w = taliven::writeListExport(
        path, append, prism, state_.messages.exportListTitle, state_.vsxList.size(), star);
    if (!w.ok()) prompts_.inform(q(writeFailureText(path, w, isFrench(state_.settings.Langage))));
}

void MainWindow::exportMaxima() {
    const std::optional<bool> prism = askPrism(prompts_);
    if (!prism) return;
    const std::optional<Target> t = askTarget(prompts_, state_.messages);
    if (!t) return;
    const std::vector<std::string>& rows = maximaModel->rows();
    // Concerns the PRISM form alone; a text listing takes the common path below even with the VSX
    // in use.
    if (*prism && state_.vsxInUse) {
        // The VSX's rows begin with the whole designation; the types are the whole ones.
        std::vector<int> stars;
        // The last row is left out: 5 rows give 0 to 3. Writing i + 1 < size() also keeps an empty
        // list from wrapping below zero. Rows for which findRowStar returns 0 are skipped.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            if (const int n = findRowStar(state_.catalogue, rows[i])) stars.push_back(n);
        writeListExport(t->path, t->append, rrLyraePrism(stars, state_.catalogue, [this](int n) {
                            return state_.wholeType(n);
                        }));
        return;
    }
    // The text form takes the texts of two labels on the sheet, as they read at the time of the
    // export.
    writeListExport(t->path, t->append,
                    *prism ? rrLyraePrism(rows, state_.catalogue)
                           : rrLyraeText(rows, rrlyrae().Label15->text().toStdString(),
                                         rrlyrae().Label16->text().toStdString()));
}

void MainWindow::exportSupernovaePrism() {
    // The form is fixed by the method, so the PRISM question is not asked; cancelling the target
    // writes nothing.
    if (const std::optional<Target> t = askTarget(prompts_, state_.messages))
        writeListExport(t->path, t->append, supernovaePrism(state_.supernovae));
}

void MainWindow::exportSupernovaeText() {
    if (const std::optional<Target> t = askTarget(prompts_, state_.messages))
        writeListExport(t->path, t->append, supernovaeText(state_.supernovae));
}

void MainWindow::exportNovaePrism() {
    if (const std::optional<Target> t = askTarget(prompts_, state_.messages))
        writeListExport(t->path, t->append, novaePrism(state_.novae));
}

void MainWindow::exportNovaeText() {
    // The list is turned into text after the target is chosen, so a cancelled dialog costs no
    // formatting.
    if (const std::optional<Target> t = askTarget(prompts_, state_.messages))
        writeListExport(t->path, t->append, novaeText(state_.novae));
}

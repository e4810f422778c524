// The Supernovae and Novae Extrag. sheets: the TNS search, the novae page, and the reference
// picture of a supernova's host galaxy.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>
#include <stdexcept>

#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "transients/novae.h"
#include "transients/supernovae.h"
#include "ui/TForm1.h"
#include "ui/TForm5.h"
#include "ui/disabledwhilerunning.h"
#include "ui/rowlistmodel.h"
#include "ui_TForm1.h"

using namespace taliven;

namespace {

QString q(const std::string& s) {
    return QString::fromUtf8(s);
}
// An entry holding only blanks reads as empty.
std::string text(const QLineEdit* e) {
    return trim(e->text().toStdString());
}

// The first number counts the objects dropped, not the total found.
QString leftOutMessage(int leftOut, bool french) {
    const std::string n = intText(leftOut);
    const std::string cap = intText(AppState::TransientCapacity);
    return q(french
                 ? n + " objets au-delà de la capacité de " + cap + " entrées n'ont pas été gardés."
                 : n + " objects beyond the capacity of " + cap + " entries were left out.");
}

}  // namespace

// Creates the models and menus for both sheets and wires their commands through guard. The
// handlers use snModel and novaeModel without a null test, so this must come first.
void TForm1::setupTransients() {
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    snModel = new RowListModel(1, this);
    ui_->ListView2->setModel(snModel);
    ui_->ListView2->setUniformItemSizes(true);
    ui_->ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->ListView2->setFont(fixedFont);
    ui_->Label5->setFont(fixedFont);
    ui_->Label6->setFont(fixedFont);
    alignHeadersOverRows(ui_->ListView2, {ui_->Label5, ui_->Label6});

    novaeModel = new RowListModel(2, this);
    ui_->ListView4->setModel(novaeModel);
    ui_->ListView4->setHeaderHidden(true);
    // The headers put the second column 15 characters in.
    ui_->ListView4->setColumnWidth(0, QFontMetrics(fixedFont).horizontalAdvance(QString(15, ' ')));
    ui_->ListView4->setColumnWidth(1, 737);
    ui_->ListView4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->ListView4->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui_->ListView4->setFont(fixedFont);
    ui_->Label21->setFont(fixedFont);
    ui_->Label22->setFont(fixedFont);
    alignHeadersOverRows(ui_->ListView4, {ui_->Label21, ui_->Label22});

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->addAction(ui_->Voirchamp2);
    PopupMenu3->addAction(ui_->Voirchamp1);
    PopupMenu3->addAction(ui_->PubliermesureSN);
    // Disabled until PopupMenu3Popup finds a selected supernova with a reference host.
    ui_->Voirchamp1->setEnabled(false);
    ui_->ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->ListView2, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu3->exec(ui_->ListView2->viewport()->mapToGlobal(pos));
    });
    // This signal comes before the menu is drawn, so the action's state already fits the selected
    // row when the user sees it.
    connect(PopupMenu3, &QMenu::aboutToShow, this,
            [this] { guard([this] { PopupMenu3Popup(); }); });

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    PopupMenu5->addAction(ui_->PublierMesureNova);
    ui_->ListView4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui_->ListView4, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu5->exec(ui_->ListView4->viewport()->mapToGlobal(pos));
    });

    connect(ui_->ButtonRecupSNHttp, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRecupSNHttpClick(); }); });
    connect(ui_->Voirchamp1, &QAction::triggered, this,
            [this] { guard([this] { Voirchamp1Click(); }); });
    connect(ui_->ButtonRecupNovae, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRecupNovaeClick(); }); });
}

namespace {

// An existing local answer may be reused (Yes), fetched again (No), or the command dropped
// (Cancel). True when the file is there to be read.
bool fetchOrReuse(TForm1& w, Prompts& prompts, const MessageTable& m, const std::string& url,
                  const std::string& file) {
    std::error_code ec;
    // With the error code form a failed check does not throw; it counts as no file and leads to a
    // download.
    if (std::filesystem::exists(file, ec)) {
        const std::optional<bool> reuse = askYesNo(prompts, q(m.reuseSnNovaeFile));
        // An empty answer is Cancel and has to be tested before the value is read.
        if (!reuse) return false;
        if (*reuse) return true;
    }
    // A failed download returns false, and both callers then stop before reading the file.
    return w.DownloadFileHttp(url, file);
}

}  // namespace

// The choices work in two stages. The date and classified options go into the search address,
// while position and magnitude criteria are applied here to the file received. When an existing
// file is reused the address is not used, so only the second group has an effect.
void TForm1::ButtonRecupSNHttpClick() {
    SupernovaCriteria c;
    c.bounds = readSkyBounds(text(ui_->LabeledEdit5), text(ui_->LabeledEdit6),
                             text(ui_->LabeledEdit4), text(ui_->LabeledEdit3));
    TnsQuery query;
    if (ui_->CheckBoxDateSN->isChecked()) {
        const QDate since = ui_->DateTimePicker1->date();
        const LocalDateTime today = now();
        query.useSince = true;
        query.sinceYear = since.year();
        query.sinceMonth = since.month();
        query.sinceDay = since.day();
        query.todayYear = today.year;
        query.todayMonth = today.month;
        query.todayDay = today.day;
    }
    query.classifiedOnly = ui_->CheckBoxClassifiedSN->isChecked();
    const std::string url = tnsSearchUrl(state_.settings.URLSN, query);

    DisabledWhileRunning running(ui_->ButtonRecupSNHttp);
    if (!fetchOrReuse(*this, prompts_, state_.messages, url, kTnsFile)) return;

    c.useMagLimit = ui_->CheckBoxMagSN->isChecked();
    // The limit is read even when its box is not ticked; useMagLimit tells whether it counts.
    c.magLimit = readNumber(text(ui_->LabeledEditMagSNLimite));
    c.useAlpha = ui_->CheckBoxAlphaSN->isChecked();
    c.useDelta = ui_->CheckBoxDeltaSN->isChecked();
    const auto csv = readFile(kTnsFile);
    // Thrown before the table or the model is replaced, so the previous result stays whole.
    if (!csv) throw std::runtime_error(std::string("Cannot read the file \"") + kTnsFile + "\".");
    TransientList list = buildSupernovae(*csv, c, AppState::TransientCapacity);
    // Table and rows come from the same result and are replaced together, because PopupMenu3Popup
    // and Voirchamp1Click use the selected row number as an index into state_.supernovae. Sorting
    // or filtering one alone would make them act on the wrong object.
    state_.supernovae = std::move(list.table);
    snModel->setRows(std::move(list.rows));
    // leftOut is a plain number, so it is still valid after the two containers were moved out.
    if (list.leftOut > 0)
        prompts_.inform(leftOutMessage(list.leftOut, isFrench(state_.settings.Langage)));
}

void TForm1::PopupMenu3Popup() {
    const int row = selectedRow(ui_->ListView2);
    // Without a usable row the action keeps its last state; Voirchamp1Click repeats the range test
    // for itself.
    if (row < 0 || row >= static_cast<int>(state_.supernovae.size())) return;
    ui_->Voirchamp1->setEnabled(hasReferenceHost(state_.supernovae[static_cast<std::size_t>(row)]));
}

// Works in two downloads: the index page first, then the picture whose address is found in it for
// the host galaxy. A failed download or an unreadable index ends the command at once, a host not
// in the index gives a message, and a picture that cannot be shown raises an error.
void TForm1::Voirchamp1Click() {
    const int row = selectedRow(ui_->ListView2);
    if (row < 0 || row >= static_cast<int>(state_.supernovae.size())) return;
    const std::string host = trim(state_.supernovae[static_cast<std::size_t>(row)].Host);
    const std::string& indexUrl = state_.settings.URLRochester;
    if (!DownloadFileHttp(indexUrl, kReferenceIndexFile)) return;
    const auto page = readFile(kReferenceIndexFile);
    if (!page) return;
    const std::optional<std::string> address = findReferenceImage(*page, host);
    if (!address) {
        prompts_.inform(q(state_.messages.refImagePrefix + host + state_.messages.refImageSuffix));
        return;
    }
    const std::string file = referenceImageFile(host, *address);
    // The address found in the page is joined to the folder of the index, so it is treated as
    // relative to that page.
    if (!DownloadFileHttp(addressFolder(indexUrl) + encodeAddress(*address), file)) return;
    if (!windows_.form5) return;
    // The file name is decoded with the platform's rule for file names, whereas q takes its bytes
    // as UTF-8, which suits the caption.
    if (!windows_.form5->showPicture(QFile::decodeName(file.c_str()), q(host)))
        throw std::runtime_error("Cannot read the picture \"" + file + "\".");
}

// The novae page is fetched whole, with no criteria in its address. The date and magnitude limits
// are applied by scanNovae afterwards, so they work alike on a new page and on a reused one.
void TForm1::ButtonRecupNovaeClick() {
    NovaeCriteria c;
    if (ui_->CheckBoxRechercheNovaDate->isChecked()) {
        // The edit shows its minimum date as empty; that date keeps every nova.
        const QDate d = ui_->DateTimePicker3->date();
        c.useStartDate = true;
        c.startText = novaeDateText(d.year(), d.month(), d.day());
    }
    DisabledWhileRunning running(ui_->ButtonRecupNovae);
    if (!fetchOrReuse(*this, prompts_, state_.messages, state_.settings.URLNovae, kNovaeFile))
        return;

    c.useMagLimit = ui_->CheckBoxMagLimiteNovae->isChecked();
    c.magLimit = readNumber(text(ui_->LabeledEditMagNovaeLimite));
    const auto page = readFile(kNovaeFile);
    // An unreadable page leaves the earlier table and list in place.
    if (!page) return;
    TransientList list = scanNovae(*page, c, AppState::TransientCapacity);
    state_.novae = std::move(list.table);
    // The first column travels apart from the remaining text; the two lists are matched by row.
    novaeModel->setRows(std::move(list.firstColumn), std::move(list.rows));
    if (list.leftOut > 0)
        prompts_.inform(leftOutMessage(list.leftOut, isFrench(state_.settings.Langage)));
}

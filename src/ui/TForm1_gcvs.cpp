// The GCVS sheet: the current list, its removal, clearing and list-file import, and "Voir
// détails..." that shows a listed star on the Variable sheet.
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

#include "catalogue/textutil.h"
#include "selection/listfile.h"
#include "selection/listrows.h"
#include "ui/TForm1.h"
#include "ui/rowlistmodel.h"
#include "ui_TForm1.h"

using namespace taliven;

void TForm1::setupGcvs() {
    gcvsModel = new RowListModel(1, this);
    ui_->ListView1->setModel(gcvsModel);
    // Lets the view assume that the rows share one size instead of measuring each, which matters
    // for long lists.
    ui_->ListView1->setUniformItemSizes(true);
    ui_->ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows are text laid out in columns, so the rows and both title labels need the same
    // fixed-width font to line up.
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui_->ListView1->setFont(fixedFont);
    ui_->Label1->setFont(fixedFont);
    ui_->Label2->setFont(fixedFont);

    // The titles start where the rows' text starts and follow the rows sideways.
    QListView* view = ui_->ListView1;
    alignHeadersOverRows(view, {ui_->Label2, ui_->Label1});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui_->Effacer1);
    PopupMenu1->addAction(ui_->Voirdtails2);
    PopupMenu1->addAction(ui_->Publiermesures1);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu carries no position to its commands; they act on the row selected in ListView1.
        PopupMenu1->exec(ui_->ListView1->viewport()->mapToGlobal(pos));
    });

    connect(ui_->Effacer1, &QAction::triggered, this,
            [this] { guard([this] { Effacer1Click(); }); });
    connect(ui_->Voirdtails2, &QAction::triggered, this,
            [this] { guard([this] { Voirdtails2Click(); }); });
    connect(ui_->ButtonRAZ, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRAZClick(); }); });
    connect(ui_->ButtonImportVariable, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonImportVariableClick(); }); });
}

// Rebuilds the rows from the catalogue, which holds the real list; the model is only a copy. The
// handlers below that change the list call this afterwards to bring the display up to date.
void TForm1::TabSheet2Show() {
    ListRows r = buildListRows(state_.catalogue);
    gcvsModel->setRows(std::move(r.rows));
    ui_->ButtonMesuresAFOEVListe->setEnabled(r.count > 0);
}

void TForm1::Effacer1Click() {
    const int row = selectedRow(ui_->ListView1);
    // A negative row means that nothing is selected.
    if (row < 0) return;
    // The row is identified by its text, and the view is rebuilt only when removeRow reports
    // success.
    if (removeRow(state_.catalogue, gcvsModel->row(row))) TabSheet2Show();
}

void TForm1::ButtonRAZClick() {
    clearList(state_.catalogue);
    TabSheet2Show();
}

void TForm1::ButtonImportVariableClick() {
    const bool fr = isFrench(state_.settings.Langage);
    const QString file = prompts_.openFile(
        QString::fromUtf8(fr ? "Importer une liste de variables" : "Import a list of variables"));
    if (file.isEmpty()) return;
    const auto text = readFile(file.toStdString());
    // If the file gives no text, the import ends here with the current list untouched.
    if (!text) return;
    importList(*text, state_.catalogue);
    TabSheet2Show();
}

void TForm1::Voirdtails2Click() {
    const int row = selectedRow(ui_->ListView1);
    if (row < 0) return;
    const RowDesignation d = rowDesignation(gcvsModel->row(row));
    const int n = state_.catalogue.lookup(d.abbrev, d.name);
    // Zero means the designation was not found; the current star and the visible sheet then stay
    // as they are.
    if (n == 0) return;
    // ButtonPublierMesuresClick reads this number later, so it must be set before that button is
    // enabled below.
    state_.catalogue.CurrentStar = n;
    Affiche_Variable(n);
    for (QPushButton* b : {ui_->ButtonPublierMesures, ui_->ButtonRechAAVSO, ui_->ButtonEtalon,
                           ui_->ButtonMesureAFOEV})
        b->setEnabled(true);
    // Page indexes start at 0, so this is the third page.
    ui_->PageControl1->setCurrentIndex(2);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes and file dialogs, behind one small interface so that tests can script them.
#pragma once

#include <QString>
#include <optional>

class QWidget;

enum class Answer { Yes, No, Cancel };

class Prompts {
  public:
    virtual ~Prompts() = default;
    // A message box with an empty title and an OK button.
    virtual void inform(const QString& text) = 0;
    // A message box with Yes, No and Cancel and an empty title.
    virtual Answer ask(const QString& text) = 0;
    // A message box with Yes and No only; anything but Yes counts as No.
    virtual bool confirm(const QString& text) { return ask(text) == Answer::Yes; }
    // File dialogs; an empty result means cancelled.
    virtual QString openFile(const QString& title) = 0;
    virtual QString saveFile(const QString& title) = 0;
    virtual QString directory(const QString& title, const QString& start) = 0;
};

// A question whose Yes and No both go on (true and false); nullopt when Cancel drops the command.
std::optional<bool> askYesNo(Prompts& prompts, const QString& text);

// The real dialogs (QMessageBox, QFileDialog).
class DialogPrompts : public Prompts {
  public:
    explicit DialogPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void inform(const QString& text) override;
    Answer ask(const QString& text) override;
    bool confirm(const QString& text) override;
    QString openFile(const QString& title) override;
    QString saveFile(const QString& title) override;
    QString directory(const QString& title, const QString& start) override;

  private:
    QWidget* parent_;
};

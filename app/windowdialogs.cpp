/*
 * Puts questions, warnings and choices to the person in modal dialogs over the window. Each call
 * runs its dialog to the end before it returns, with the answer, if there is one, as a plain
 * value. The game list can also be ended from outside, through a pointer held only while it is
 * open.
 */
#include "windowdialogs.h"

#include "gamelistdialog.h"

#include <QFileDialog>
#include <QMessageBox>

Asker::Answer WindowDialogs::askSave(const QString& text) {
    QMessageBox box(QMessageBox::Question, window.windowTitle(), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &window);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Escape or closing the box counts as Cancel, as does anything other than Save or Discard.
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

bool WindowDialogs::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Question, window.windowTitle(), text,
                    QMessageBox::Yes | QMessageBox::No, &window);
    // Enter and Escape both decline, so agreeing takes a deliberate choice of Yes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes;
}

void WindowDialogs::warn(const QString& headline, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, window.windowTitle(), headline, QMessageBox::Ok,
                    &window);
    box.setInformativeText(detail);
    box.exec();
}

QString WindowDialogs::openPath(const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(&window, caption, folder, filter);
}

QString WindowDialogs::savePath(const QString& caption, const QString& suggested,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(&window, caption, suggested, filter);
}

int WindowDialogs::chooseGame(const QString& source, GameIndex& index) {
    GameListDialog dialog(source, &index, &window);
    // The dialog lives on the stack, while exec() keeps handling events that may call
    // closeGameList(). The pointer is therefore set just for that time and cleared before the
    // dialog goes.
    list = &dialog;
    const int answer = dialog.exec();
    list = nullptr;
    return answer == QDialog::Accepted ? dialog.chosenGame() : -1;
}

void WindowDialogs::closeGameList() {
    // Rejecting makes the exec() in chooseGame() return, which then yields -1.
    if (list) list->reject();
}

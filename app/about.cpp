/*
 * Builds the dialog from its generated form and deletes the form object with it.
 */
#include "about.h"
#include "ui_about.h"

About::About(QWidget* parent) : QDialog(parent), ui(new Ui::About) { ui->setupUi(this); }

About::~About() { delete ui; }

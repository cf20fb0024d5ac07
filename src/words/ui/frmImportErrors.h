#pragma once

#include "words/WordLists.h"

#include <QDialog>

#include <memory>

namespace Ui {
class frmImportErrors;
}

// The faulty records of a comma-separated list, one row each (line, error, the record's text,
// which its tool tip shows in full), with what the rule is under them. Modal.
class frmImportErrors : public QDialog
{
    Q_OBJECT

public:
    frmImportErrors(const QList<WordLists::LineError> &errors, const QString &information,
                    QWidget *parent = nullptr);
    ~frmImportErrors() override;

    static void run(const QList<WordLists::LineError> &errors, const QString &information,
                    QWidget *parent);

private:
    std::unique_ptr<Ui::frmImportErrors> ui;
};

#pragma once

#include <QString>

class QPrinter;

// A report that can be printed: what the print preview of the dialog service draws. The printer
// type is only named here, so the dialog service stays free of widgets; the reports and the Qt
// dialogs that implement and use it link Qt's print support.
class PrintJob
{
public:
    virtual ~PrintJob();

    // Sets the printer up for the report (paper size, margins) before anything is drawn.
    virtual void setUp(QPrinter &printer) const = 0;
    // Draws every page on a printer set up by setUp; false when painting could not start.
    virtual bool paint(QPrinter &printer) const = 0;
    // Prints the report into the PDF file `path` (set up and drawn as above); false when the
    // file cannot be written.
    virtual bool printToPdf(const QString &path) const = 0;
};

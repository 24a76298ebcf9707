#ifndef MILVOR2_READOUTPREFERENCES_H
#define MILVOR2_READOUTPREFERENCES_H

// readout-preferences.xml: the column widths of the data display's two
// tables, kept from one run to the next. UTF-8, indented by 4 blanks:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <MILVOR>
//       <TABLE_6D_COLUMN_0 WIDTH="83"/>      ... up to TABLE_6D_COLUMN_12
//       <TABLE_3D_COLUMN_0 WIDTH="61"/>      ... up to TABLE_3D_COLUMN_3
//   </MILVOR>
//
// Loading applies the elements in document order; an element of an unknown
// column, one without a WIDTH or with a WIDTH that is no integer changes
// nothing. Failures come back as the event texts the display sends; the
// widths then stay as they were.

#include <QString>
#include <QVector>

struct ReadoutColumnWidths
{
    enum { Columns6d = 13, Columns3d = 4 };
    QVector<int> table6d = QVector<int>(Columns6d);
    QVector<int> table3d = QVector<int>(Columns3d);
};

namespace ReadoutPreferences {

QString fileName(const QString &directory);

// The document; a 6D width below 1 (a hidden column) is written as 60.
QByteArray document(const ReadoutColumnWidths &widths);

// Writes the file into directory, creating it when missing. The old file
// stays as ".bak"; the new one replaces it only when completely written.
// Empty, or the failure's event text.
QString save(const QString &directory, const ReadoutColumnWidths &widths);

// Reads the file from directory over *widths. No file: nothing changes and
// nothing is reported. Empty, or the failure's event text. A file that is
// refused is kept aside first (PreferenceFile::keepRefused) and the text
// says where; *fileStays is true when it could not be, and then the next
// save must not replace it.
QString load(const QString &directory, ReadoutColumnWidths *widths, bool *fileStays);

}

#endif

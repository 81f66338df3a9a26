/*
 * Sets up the parameter grid's header and fills the rows beneath it from a parameter table. Row 0
 * holds the captions, so parameter i lands in row i + 1.
 */
#include "platform/stringgrid.h"
#include "studio/device/params.h"
#include "studio/windows/tfmain.h"

// Reads the captions through FMain, which must therefore be set before this call.
void InitParamGrid(TStringGrid* grid)
{
    const TsiLang& lang = FMain->siLang1;
    const struct {
        QString text;
        int width;
    } columns[] = {
        {QStringLiteral("Nr"), 25},
        {lang.GetText(QStringLiteral("IDS_2")), 75},
        {lang.GetText(QStringLiteral("IDS_3")), 230},
        {lang.GetText(QStringLiteral("IDS_4")), 90},
    };
    grid->SetColCount(4);
    for (int c = 0; c < 4; ++c) {
        grid->SetCell(c, 0, columns[c].text);
        grid->SetColWidth(c, columns[c].width);
    }
    CopyParamTemplates();
}

void FillParamGrid(TStringGrid* grid, const sDeviceParam* table, int count)
{
    // With nothing to show, one blanked row stays under the header, so no earlier parameter
    // remains visible.
    if (count <= 0 || !table) {
        grid->SetRowCount(2);
        for (int c = 0; c < 4; ++c)
            grid->SetCell(c, 1, QString());
        return;
    }
    // Three parameters make four rows, the header included.
    grid->SetRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        const sDeviceParam& p = table[i];
        grid->SetCell(0, i + 1, QString::number(p.Number));
        grid->SetCell(1, i + 1, p.Name);
        grid->SetCell(2, i + 1, p.Caption);
        grid->SetCell(3, i + 1, p.ShownValue());
    }
}

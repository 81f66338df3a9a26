/*
 * Collects names for the wizards to list: labels from the open document, positions from the
 * position table. For the labels, an adapter lets a temporary compiler read the editor's lines
 * directly, and its table is copied out as Unicode before it is destroyed.
 */
#include "editor/core/wizardsources.h"

#include "common/win1250.h"
#include "editor/core/editordocument.h"
#include "language/compiler.h"

#include <memory>

namespace {
// The editor's lines as the compiler reads them: 8-bit Windows-1250 text.
class CDocumentSource : public IProgramSource {
public:
    explicit CDocumentSource(const IEditorDocument& document)
        : document_(document)
    {
    }
    int LineCount() const override { return document_.LineCount(); }
    std::string Line(int i) const override { return QStringToWin1250(document_.LineText(i)); }

private:
    // Only a reference, so the document must outlive the source; each Line call converts the text
    // as it stands then.
    const IEditorDocument& document_;
};
} // namespace

QStringList ScanLabelNames(const IEditorDocument& document)
{
    const CDocumentSource source(document);
    auto scan = std::make_unique<CKdlCompiler>();
    int lastLabelLine = 0;
    scan->ScanLabels(source, &lastLabelLine);
    QStringList names;
    // Keeps the loop inside the label table whatever count the scan reports.
    const int count = qBound(0, scan->LabelCount, kMaxLabels);
    for (int i = 0; i < count; ++i)
        names << Win1250ToQString(scan->LabelTable[size_t(i)].Name);
    return names;
}

QStringList PositionNameList(const IPositionTable* table)
{
    QStringList names;
    if (!table)
        return names;
    for (int row = 1; row < table->RowCount(); ++row)
        names << Win1250ToQString(table->Cell(1, row));
    return names;
}

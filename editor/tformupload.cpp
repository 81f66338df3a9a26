/*
 * Sizes the upload dialog to 360 by 160; FormUpload starts null.
 */
#include "editor/tformupload.h"

TFormUpload* FormUpload = nullptr;

TFormUpload::TFormUpload(QWidget* parent)
    : TForm<QDialog>(QStringLiteral("TFormUpload"), parent)
{
    resize(360, 160);
}

void TFormUpload::HandleReply(const uint8_t*) {}

/*
 * Passes a finished request to the FormCom sender for its kind, so FormCom must exist before the
 * first call.
 */
#include "common/byteorder.h"
#include "studio/link/sendrequest.h"
#include "studio/windows/tformcom.h"

void SendRequest(const Request& r)
{
    switch (r.kind) {
    case SendKind::Data: FormCom->SendData(r.bytes, r.length); break;
    case SendKind::DataAck: FormCom->SendDataAck(r.bytes, r.length); break;
    case SendKind::Cmd: FormCom->SendCmd(r.Code()); break;
    case SendKind::CmdNoAck: FormCom->SendCmdNoAck(r.Code()); break;
    case SendKind::CmdByte: FormCom->SendCmdByte(r.Code(), r.bytes[1]); break;
    // Bytes 1 to 4 become the number that SendCmdLong writes back as the same bytes.
    case SendKind::CmdLong: FormCom->SendCmdLong(r.Code(), int32_t(ReadU32LE(r.bytes + 1))); break;
    }
}

#pragma once

// A request or reply payload is at most 63 bytes: the code byte and its arguments.
constexpr int kPayloadSize = 63;

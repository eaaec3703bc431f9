// The walker's abort flag, kept apart from the walker because the reading of
// command input files stops on it too: set when the last token was refused or
// the command aborted.
#pragma once

namespace kestra {

bool TsWalkerAborted();
void TsSetWalkerAborted(bool on);

}  // namespace kestra

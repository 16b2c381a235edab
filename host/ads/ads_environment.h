// The host's environment values (acedGetEnv, acedSetEnv) and file search (acedFindFile).
#pragma once

namespace qx {

// Forgets values set with acedSetEnv and the defaults read from the data folder (tests).
void reset_environment();

}  // namespace qx

#pragma once

// The WAV reader and writer in one include.
#include "WavFile/RiffWaveHeader.h"
#include "WavFile/WavInFile.h"
#include "WavFile/WavOutFile.h"

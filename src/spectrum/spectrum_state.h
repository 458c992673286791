#pragma once

// State of the spectral windows: their control models and working buffers.

struct SpectrumState {};

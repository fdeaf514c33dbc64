#pragma once
/// The XML library's name for our own small reader, for builds without that library.
#include "engine/compat/xml_reader.h"

namespace pugi = engine::compat;

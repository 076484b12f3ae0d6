// SPDX-License-Identifier: MIT
#include "ScriptedServices.hpp"

// All math value types of the engine layer.
#pragma once

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"
#include "platform/core/Mathf.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

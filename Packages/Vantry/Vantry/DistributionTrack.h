#pragma once

// Which build this is: the release build users install, or a development build.
enum class DistributionTrack { production, development };

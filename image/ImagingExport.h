// Symbol export for the imaging library: everything is hidden unless marked.
#pragma once

#define TREL_IMAGING_API __attribute__((visibility("default")))

// The library is built with hidden symbols; OPVEX_API marks what it exports: the view library's
// classes and the scene-graph kit that its callers build scenes with.
#pragma once

#define OPVEX_API __attribute__((visibility("default")))

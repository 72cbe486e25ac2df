// The GL test programs share the Mesa leak suppressions of the engine GL tests.
#include "engine/gl/MesaLeaks.cpp"

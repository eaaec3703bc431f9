/*
 * Holds one static surface record per search kind, handed out by reference so writes persist
 * between calls.
 */
#include "analysis/form/response_surface.hpp"

#include "base/messages.hpp"

namespace kestra {

RSMSURF& Rsmsurf(int kind) {
  static RSMSURF surfaces[2];
  if (kind != 1 && kind != 2) {
    MSGPUT("Rsmsurf: no response surface of search kind");
    MSGADDINT(1, kind);
    MSGSYSERR("Rsmsurf");
  }
  // Kinds count from 1, so kind 2 gives surfaces[1].
  return surfaces[kind - 1];
}

}  // namespace kestra

// The colour table: selecting the current colour by index and defining
// colours by red/green/blue or hue/lightness/saturation. A device with a
// colour table (capability bit 0) receives the definitions and selections
// as colour items and keeps the table itself; for a device without one (a
// pen plotter) the package translates colour indexes 0..7 into the slot's
// pen values.
#pragma once

#include <span>

namespace kestra {

// Turns three components into red, green and blue in place (HLSRGB).
using ColourConverter = void (*)(float&, float&, float&);

// Routine 200, picture open: INDEX (0..32767, argument 1) becomes the
// current colour; on a device without a colour table an index above 7 is
// taken as 1 and its pen value is sent.
void COTIND(int INDEX);

// Routine 201, device selected: defines the N colours FIRST, FIRST+1, ...
// (FIRST 0..32767 argument 1, N 1..32767-FIRST argument 5) from red, green
// and blue in 0..1 (arguments 2..4).
void COTRGB(int FIRST, std::span<const float> RED, std::span<const float> GREEN, std::span<const float> BLUE,
            int N);

// Routine 202, device selected: the same from hue (0..360 degrees),
// lightness and saturation (0..1).
void COTHLS(int FIRST, std::span<const float> HUE, std::span<const float> LIGHTNESS,
            std::span<const float> SATURATION, int N);

// The common body: MODE 1 red/green/blue, 2 hue/lightness/saturation turned
// into red/green/blue by CONVERTER. Definitions go to a device with a colour
// table in items of up to 39 colours (also while pictures are recorded);
// without a colour table, indexes 0..7 get the pen value of their colour.
void COTDEF(int FIRST, std::span<const float> C1, std::span<const float> C2, std::span<const float> C3, int N,
            int MODE, ColourConverter CONVERTER);

// The real-argument check: VALUE outside [LOW, HIGH] (or not a number) is
// error 11, severity 3, reported with the value -9999 (fatal); otherwise
// VALUE. The caller sets the argument number first.
float CHKRAR(float VALUE, float LOW, float HIGH);

}  // namespace kestra

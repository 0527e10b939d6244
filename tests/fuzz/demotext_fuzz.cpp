// Any bytes as a text line of a demo script, rendered in the demo's text
// style and scrolled through its fade and wave onto a plane: the code page
// 932 text is converted, laid out and drawn within its buffers, also where
// it runs past the plane's edges. (demoscript_fuzz reads whole scripts and
// leaves the rendering to this target.)
#include <cstdint>
#include <cstring>
#include <string>

#include "CFastPlane.h"
#include "CRasterEffect.h"
#include "CTextPlane.h"
#include "DemoScript.h"

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFastPlane* plane = [] {
        auto* p = new CFastPlane;
        p->Create(640, 64);
        return p;
    }();
    static CRasterEffect* raster = [] {
        auto* r = new CRasterEffect;
        FillDemoRaster(*r);
        return r;
    }();
    // As the scenes read it: a line of at most 254 bytes, its "\n" pairs made newlines.
    char line[kDemoLineBuffer] = {};
    const size_t n = size < kDemoLineBuffer - 2 ? size : kDemoLineBuffer - 2;
    std::memcpy(line, data, n);
    DemoCommand c;
    ParseDemoLine(line, DemoDialect::Ending, c);
    CTextPlane text;
    RenderDemoText(text, c.op == DemoOp::Text ? c.text : std::string(reinterpret_cast<const char*>(data), n));
    int w = 0, h = 0;
    text.GetSize(w, h);
    if (w && h) {
        // Centred as the ring draws it, cut at the top and at the bottom.
        raster->Draw(plane, &text, (640 - w) / 2, -h / 2);
        raster->Draw(plane, &text, (640 - w) / 2, 64 - h / 2);
    }
    return 0;
}

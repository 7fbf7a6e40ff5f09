// Which render driver the window gets: CPU rasterisers are told from GPUs by their GL_RENDERER
// string, and a driver the player names wins over the automatic choice.

#include <gtest/gtest.h>

#include "engine/render/RendererChoice.h"

using namespace engine;

TEST(RendererChoice, SoftwareRasterisersAreToldFromGpus) {
    struct Case {
        const char* glRenderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"LLVMPIPE", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},  // no OpenGL context: nothing to trade
    };
    for (const auto& c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoice, TheCommandLineWinsOverTheEnvironment) {
    struct Case {
        const char* commandLine;
        const char* environment;
        const char* driver;
    } cases[] = {
        {"", nullptr, ""},
        {"", "", ""},
        {"", "software", "software"},
        {"", "OpenGL", "opengl"},
        {"opengl", "software", "opengl"},
        {"software", nullptr, "software"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestedRenderDriver(c.commandLine, c.environment), c.driver)
            << c.commandLine << " / " << (c.environment ? c.environment : "(unset)");
}

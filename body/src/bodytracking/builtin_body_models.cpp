/*
 * Supplies the built-in body models, whose files are embedded in the binary at build time.
 * builtinBodyModel maps a version to spans over the embedded bytes and the parameter layout that
 * goes with them, and loadBuiltinCharacter parses those bytes into a character. The spans point at
 * static read-only data, so they own nothing and stay valid while the binary is loaded.
 */
#include "bodytracking/builtin_body_models.h"

// The models and priors are written by the build's generator and embedded as raw bytes.
#define KYX_EMBED(symbol, file)                                          \
  __asm__(".pushsection .rodata." #symbol ", \"a\", @progbits\n"         \
          ".balign 16\n"                                                 \
          ".globl " #symbol "_begin\n.hidden " #symbol "_begin\n" #symbol \
          "_begin:\n"                                                    \
          ".incbin \"" file "\"\n"                                       \
          ".globl " #symbol "_end\n.hidden " #symbol "_end\n" #symbol    \
          "_end:\n"                                                      \
          ".popsection\n");                                              \
  extern "C" const uint8_t symbol##_begin[] __attribute__((visibility("hidden")));   \
  extern "C" const uint8_t symbol##_end[] __attribute__((visibility("hidden")));

// The path is joined to the assembler text as adjacent string literals, so KYX_BODY_MODELS_DIR has
// to be a quoted literal, and the file has to exist when this source is built.
KYX_EMBED(kyx_body_supersimple, KYX_BODY_MODELS_DIR "/supersimple.glb")
KYX_EMBED(kyx_body_cobalt, KYX_BODY_MODELS_DIR "/cobalt.glb")
KYX_EMBED(kyx_body_mira, KYX_BODY_MODELS_DIR "/mira.glb")
KYX_EMBED(kyx_body_prior_main, KYX_BODY_MODELS_DIR "/pose_prior_main.bin")
KYX_EMBED(kyx_body_prior_compact, KYX_BODY_MODELS_DIR "/pose_prior_compact.bin")

namespace KYXBodyTracking {
namespace {

// The end label sits just after the last embedded byte, so the difference of the two addresses is
// the file's size.
std::span<const uint8_t> bytes(const uint8_t* begin, const uint8_t* end) {
  return {begin, static_cast<size_t>(end - begin)};
}

}  // namespace

BuiltinBodyModel builtinBodyModel(BodyModelVersion version) {
  const auto mainPrior = bytes(kyx_body_prior_main_begin, kyx_body_prior_main_end);
  const auto simple = bytes(kyx_body_supersimple_begin, kyx_body_supersimple_end);
  switch (version) {
    case BodyModelVersion::SUPERSIMPLE:
      return {"Loading Zizadadured Idozive GLTF assets", simple, mainPrior, 16, 28, true};
    case BodyModelVersion::SUPERSIMPLEV2:
      // Shares the model bytes and arm blocks with SUPERSIMPLE; only the pose prior differs. With
      // seven parameters per arm, the right arm covers 16 to 22 and the left 28 to 34.
      return {"Loading Zizadadured Idozive GLTF assets", simple,
              bytes(kyx_body_prior_compact_begin, kyx_body_prior_compact_end), 16, 28, true};
    case BodyModelVersion::MIRA:
      return {"Loading MIRA GLTF assets", bytes(kyx_body_mira_begin, kyx_body_mira_end), mainPrior, 19, 31, false};
    case BodyModelVersion::COBALT:
    default:
      return {"Loading Cobalt GLTF assets", bytes(kyx_body_cobalt_begin, kyx_body_cobalt_end), mainPrior, 19, 31, false};
  }
}

}  // namespace KYXBodyTracking

#include "kinetra/gltf_character.h"

namespace KYXBodyTracking {

kinetra::Character loadBuiltinCharacter(const BuiltinBodyModel& model) {
  kinetra::Character character = kinetra::loadCharacterFromGlbBytes(model.glb.data(), model.glb.size());
  if (model.renamesTorso) {
    std::vector<std::string>& names = character.parameterTransform.name;
    const char* renamed[] = {"spine_twist0", "spine_lean0", "spine_bend0"};
    // Renaming goes by position, so it relies on the order of parameters in the model. A model
    // with fewer than nine is renamed as far as it goes: with eight, only 6 and 7 change.
    for (size_t i = 0; i < 3 && 6 + i < names.size(); ++i) names[6 + i] = renamed[i];
  }
  return character;
}

}  // namespace KYXBodyTracking

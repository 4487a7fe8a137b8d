#pragma once

#include <string_view>

typedef struct json_t json_t;

namespace kyxavatar {

class AvatarSpecification;
struct SpecificationRequest;

// A specification reply of the web service, or the request's default specification
// when the text is empty, does not parse or carries an error. Worker only.
AvatarSpecification* ReadSpecificationReply(std::string_view text, const SpecificationRequest& request);
// Reads the parts the request asks for from a reply's root object, over the fallback's.
AvatarSpecification* ParseAvatarSpecification(const json_t* root, const SpecificationRequest& request);

}  // namespace kyxavatar

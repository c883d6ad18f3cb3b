#include "userdata/sections/UserDataRecord.h"

#include <string>

#include "foundation/json/JsonUtil.h"

namespace ZarnNet::Glimra::UserData {

void RequireRecordObject(const ZarnothUtils::Json& j, std::string_view typeName) {
    if (!j.is_object())
        throw ZarnothUtils::JsonTypeError("Expected an object for " + std::string(typeName) + ", got " +
                                          std::string(j.type_name()) + ".");
}

}  // namespace ZarnNet::Glimra::UserData

#pragma once
// The JSON-dependent members of MyUserDataBlob<T>. The registry's record types are instantiated
// once in the player-data library; other record types (tests) include this file.

#include <concepts>
#include <type_traits>

#include "foundation/json/JsonUtil.h"
#include "foundation/promise/PromiseFactory.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

template <class T>
bool MyUserDataBlob<T>::isPublic() const {
    return std::is_base_of_v<IPublicUserData, T>;
}

template <class T>
std::string MyUserDataBlob<T>::WriteRecord() const {
    // A record may write its own text (the same text as its JSON dump), for large sections
    // saved on every change.
    if constexpr (requires { { data.WriteJsonText() } -> std::convertible_to<std::string>; }) {
        return data.WriteJsonText();
    } else {
        ZarnothUtils::Json j = data;
        return j.dump();
    }
}

template <class T>
void MyUserDataBlob<T>::ReplaceRecord(const std::string& text) {
    const auto j = ParseRecordText(text);
    T record{};
    j.get_to(record);
    data = std::move(record);
}

template <class T>
Tessolt::Promise<> MyUserDataBlob<T>::Download(bool force) {
    return DownloadSection(Listener(Tessolt::PromiseFactory::GlobalHost()), force);
}

template <class T>
T MyUserDataBlob<T>::Clone() const {
    T copy{};
    ZarnothUtils::Json::parse(WriteRecord()).get_to(copy);
    return copy;
}

}  // namespace ZarnNet::Glimra::UserData

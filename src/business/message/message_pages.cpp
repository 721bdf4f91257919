#include "business/message/message_pages.h"

#include "business/message/message_store.h"

ListPage<TQUIMessage> selectPage(KVNDB::Where where, int count) {
    const int64_t wanted = std::max(count, 0);
    ListPage<TQUIMessage> page{selectShown(where.append(" limit ?", wanted + 1))};
    page.hasMore = std::ssize(page.items) > wanted;
    if (page.hasMore)
        page.items.pop_back();
    return page;
}

KVNDB::Where& walkFrom(KVNDB::Where& where, int64_t lastMsgId, bool forward, bool inclusive) {
    if (lastMsgId > 0 && forward)
        inclusive ? where.append(" and msgId>=?", lastMsgId) : where.append(" and msgId>?", lastMsgId);
    else if (lastMsgId > 0)
        inclusive ? where.append(" and msgId<=?", lastMsgId) : where.append(" and msgId<?", lastMsgId);
    return forward ? where.append(" order by msgId asc") : where.append(" order by msgId desc");
}

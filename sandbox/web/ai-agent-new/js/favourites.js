// The messages that the user has kept, as the server lists them.

import { perform } from './bridge.js';
import { byId, clock, coalesced, element, row } from './dom.js';

// An item holds one message, or a list of them, in its page form.
function textOf(item) {
  const content = JSON.parse(item.content || '{}');
  return [content].flat().map((message) => message.content || message.message?.message || '').join(' ');
}

function itemRow(item) {
  const remove = () => perform('chat', 'deleteCollect', { collectids: [item.cid] }).then(refreshFavourites);
  const button = element('button', { className: 'plain', onclick: remove }, '取消收藏');
  return row(item.sourceName, textOf(item), {}, element('small', {}, clock(item.collectTime)), button);
}

export const refreshFavourites = coalesced(async () => {
  const { data } = await perform('chat', 'getCollectionList');
  byId('favourite-list').replaceChildren(...(data ? JSON.parse(data).collectionList : []).map(itemRow));
});

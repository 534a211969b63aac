// The request grammar of the table API: select lists, filters, logic trees
// and order terms.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { parseSelect } from '../backend/rest/parse-select.js';
import { parseFilterParam, parseOrder, parseTreeBody } from '../backend/rest/parse-filter.js';

describe('select lists', () => {
  it('reads aliases, JSON paths, casts and nested embeds with hints', () => {
    const items = parseSelect('job_id,score,jobs:job_id!inner(id,title),summary:resume_parsed_data->>summary,n::text,links(*)');
    assert.deepEqual(items.map((i) => i.type), ['field', 'field', 'embed', 'field', 'field', 'embed']);
    assert.deepEqual({ alias: items[2].alias, name: items[2].name, inner: items[2].inner }, { alias: 'jobs', name: 'job_id', inner: true });
    assert.deepEqual(items[2].select.map((s) => s.column), ['id', 'title']);
    assert.deepEqual(items[3].jsonPath, [{ op: '->>', key: 'summary' }]);
    assert.equal(items[3].alias, 'summary');
    assert.equal(items[4].cast, 'text');
    assert.equal(items[5].select[0].type, 'star');
  });

  it('refuses names that could leave an identifier, unknown casts and unbalanced text', () => {
    for (const bad of ['a"b', 'x;drop table jobs', 'n::regclass', 'jobs(id', 'a)b', 'col->']) {
      assert.throws(() => parseSelect(bad), (err) => err.code === 'PGRST100', bad);
    }
  });
});

describe('filters', () => {
  const cases = [
    ['user_id', 'eq.abc', { column: 'user_id', op: 'eq', value: 'abc', negate: false }],
    ['score', 'not.gte.80', { column: 'score', op: 'gte', value: '80', negate: true }],
    ['status', 'in.(active,"a,b",trashed)', { column: 'status', op: 'in', value: ['active', 'a,b', 'trashed'] }],
    ['run_id', 'not.is.null', { column: 'run_id', op: 'is', value: 'null', negate: true }],
    ['title', 'ilike.*data*', { column: 'title', op: 'ilike', value: '*data*' }],
    ['name', 'like(any).{a*,*b}', { column: 'name', op: 'like', quant: 'any', value: ['a*', '*b'] }],
  ];
  for (const [key, value, expected] of cases) {
    it(`${key}=${value}`, () => {
      const { path, condition } = parseFilterParam(key, value);
      assert.deepEqual(path, []);
      for (const [k, v] of Object.entries(expected)) assert.deepEqual(condition[k], v, k);
    });
  }

  it('addresses embedded resources and JSON paths by the key', () => {
    assert.deepEqual(parseFilterParam('jobs.remote_type', 'in.(Remote)').path, ['jobs']);
    const json = parseFilterParam('onboarding_state->>portal_intake', 'eq.draft');
    assert.deepEqual([json.path, json.condition.column, json.condition.jsonPath], [[], 'onboarding_state', [{ op: '->>', key: 'portal_intake' }]]);
    const tree = parseFilterParam('jobs.or', '(closed_at.is.null,is_active.is.true)');
    assert.deepEqual([tree.path, tree.condition.kind, tree.condition.terms.length], [['jobs'], 'or', 2]);
  });

  it('unquotes values inside logic trees and nests and/or/not', () => {
    const [search, pay] = parseTreeBody('(title.ilike."*a,(b)\\"c*",and(pay_annual_low.lte.90000,not.or(x.eq.1,y.eq.2)))');
    assert.equal(search.value, '*a,(b)"c*');
    assert.equal(pay.kind, 'and');
    assert.deepEqual([pay.terms[1].kind, pay.terms[1].negate], ['or', true]);
  });

  it('rejects unknown operators and values of `is` outside its set', () => {
    assert.throws(() => parseFilterParam('a', 'between.1'), { code: 'PGRST100' });
    assert.throws(() => parseFilterParam('a', 'is.maybe'), { code: 'PGRST100' });
    assert.throws(() => parseFilterParam('a', 'eq1'), { code: 'PGRST100' });
  });
});

it('order terms carry direction and null placement', () => {
  assert.deepEqual(parseOrder('rank_tier,score.desc.nullslast').map(({ column, descending, nulls }) => ({ column, descending, nulls })), [
    { column: 'rank_tier', descending: false, nulls: null },
    { column: 'score', descending: true, nulls: 'last' },
  ]);
});

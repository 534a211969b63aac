-- Employers' application limits per candidate.
create function app.company_key(p text) returns text language sql immutable as $$
  select btrim(regexp_replace(regexp_replace(lower(coalesce(p, '')),
    '\m(inc|llc|ltd|limited|corp|corporation|co|gmbh|plc)\M', ' ', 'g'), '[^a-z0-9]+', ' ', 'g'))
$$;

create function public.employer_limits_for_candidate(p_candidate uuid)
returns table (id bigint, company_key text, company_label text, kind text, window_days integer,
               detected_at timestamptz, last_hit_at timestamptz, blocked_until date,
               evidence text, hits integer, source_url text)
language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  return query
    select l.id, l.company_key, l.company_label, l.kind, l.window_days, l.detected_at,
           l.last_hit_at, l.blocked_until, l.evidence, l.hits, l.source_url
    from employer_limits l
    where l.user_id = p_candidate and l.lifted_at is null and l.blocked_until >= current_date
    order by l.blocked_until, l.id;
end $$;

create function public.employer_limit_lookup(p_candidate uuid, p_urls text[])
returns table (id bigint, company_key text, company_label text, kind text, window_days integer,
               detected_at timestamptz, last_hit_at timestamptz, blocked_until date,
               evidence text, hits integer, source_url text, matched_url text)
language plpgsql stable security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  return query
    select l.id, l.company_key, l.company_label, l.kind, l.window_days, l.detected_at,
           l.last_hit_at, l.blocked_until, l.evidence, l.hits, l.source_url, u.url
    from unnest(coalesce(p_urls, '{}')) with ordinality as u(url, ord)
    join jobs j on j.application_url = u.url or j.source_url = u.url
    join employer_limits l on l.user_id = p_candidate and l.company_key = app.company_key(j.company)
    where l.lifted_at is null and l.blocked_until >= current_date
    order by u.ord, l.id;
end $$;

create function public.employer_limit_lift(p_candidate uuid, p_limit_id bigint, p_note text default null)
returns jsonb language plpgsql security definer set search_path = public, pg_temp as $$
begin
  perform app.require_candidate(p_candidate);
  update employer_limits set lifted_at = now(), lifted_by = auth.uid(), lift_note = nullif(btrim(p_note), '')
  where id = p_limit_id and user_id = p_candidate and lifted_at is null;
  if not found then
    raise exception using errcode = 'P0002', message = 'No such employer limit for this candidate';
  end if;
  return jsonb_build_object('id', p_limit_id, 'lifted', true);
end $$;
